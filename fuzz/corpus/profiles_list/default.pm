<root size='2'>
  <files>
    <f name='%6400%9600%2700%3700%4700' value='profile_0.profile'/>
    <f name='%3500%5600%3600%F600%E600%4600%0200%6140' value='profile_1.profile'/>
  </files>
  <profiles>
    <p name='%3500%5600%3600%F600%E600%4600%0200%6140'/>
    <p name='%6400%9600%2700%3700%4700'/>
  </profiles>
</root>
